// Descriptions of files: the description file of a folder ("descript.ion"
// by default), one line per described file or folder.
#pragma once
#include <string>
#include <unordered_map>

#include "framework/Classes.h"

namespace quorvex {

// The lines of one folder's description file, in file order. A line is a
// name, one blank and the description; a name holding blanks is written in
// double quotes. The object slot of a line caches the folder item that
// looked it up last.
class TDescriptions : public vcl::TStringList {
public:
    TDescriptions();

    // Set by every change of the lines after loading; cleared by loading
    // and saving.
    bool Modified = false;

    // The description of Name (at most 255 characters), empty when none.
    std::string GetDescription(const std::string& name, void* item);
    // Replaces, adds or (with an empty Text) deletes the line of Name.
    void SetDescription(const std::string& name, void* item, const std::string& text);
    // The index of the line of Item (by its cached slot) or of Name, or -1.
    int FindLine(const std::string& name, void* item) const;
    // Empties every object slot that holds Item (an item being freed).
    void ForgetItem(void* item);
    // FOLDER ends with a backslash.
    void LoadFromFolder(const std::string& folder);
    // Writes the lines under a temporary name in the folder and moves that
    // over the old file only when it is complete; deletes the file when no
    // line is left. Nothing happens while Modified is clear.
    void SaveToFolder(const std::string& folder);

    // The name part and the description part of a line; false for a line
    // without a name and a blank.
    static bool SplitLine(const std::string& line, std::string& name, std::string& text);
    static std::string MakeLine(const std::string& name, const std::string& text);

    // The list's changes that keep the look-up index up to date.
    int AddObject(const std::string& s, void* obj) override;
    void PutObject(int i, void* obj) override;

private:
    bool FQuiet = false;
    // Look-ups by name and by item go through an index of the lines (the
    // first line of each lower-case name, the first line of each cached
    // item), built when first needed after a change of the lines, so that
    // a folder's items find their lines in time that grows with the
    // file's size only.
    void BuildIndex() const;
    int IndexedLine(const std::string& name, void* item) const;
    mutable std::unordered_map<std::string, int> FByName;
    mutable std::unordered_map<void*, int> FByItem;
    mutable bool FIndexed = false;
    bool FKeepIndex = false;
};

// The description list of a target folder given by path (copies and moves
// to a path): the caller loads it before the transfer and saves it after.
extern TDescriptions* TransferDescriptions;

// Sets every described line of Source's file into Target's file; lines of
// Target that Source does not name stay.
void MergeDescriptions(const std::string& target, const std::string& source);

void InitFourDOS();
void DoneFourDOS();

} // namespace quorvex
