#!/usr/bin/env bash
# Checks a laid-out program folder against the build's list of deliverables
# (one built file a line): the list must name every program the system
# delivers that the build makes, and the folder must hold every file of the
# list and no other program. Exits 1 with the names that are wrong.
set -euo pipefail
DIR="${1:?usage: check-program.sh PROGRAM_FOLDER DELIVERABLES_LIST [BIN_FOLDER]}"
LIST="${2:?usage: check-program.sh PROGRAM_FOLDER DELIVERABLES_LIST [BIN_FOLDER]}"
BIN="${3:-$(dirname "$LIST")/bin}"
[ -s "$LIST" ] || { echo "check-program: the list $LIST is empty or missing" >&2; exit 1; }

# The system's deliverables; SWITCHER and UNCOVER count once the build makes
# them.
always=(QUORVEX.EXE SENTINEL.DLL STARTER.EXE TIPCHECK.EXE DIRTEST.EXE EMBLEMS.DLL)
later=(SWITCHER.EXE UNCOVER.EXE)

listed=()
while IFS= read -r file; do
  [ -n "$file" ] && listed+=("$(basename "$file")")
done <"$LIST"
in_list() { local n; for n in "${listed[@]}"; do [ "${n^^}" = "${1^^}" ] && return 0; done; return 1; }

fail=0
unlisted=()
for n in "${always[@]}"; do in_list "$n" || unlisted+=("$n"); done
for n in "${later[@]}"; do [ -e "$BIN/$n" ] && ! in_list "$n" && unlisted+=("$n"); done
if [ ${#unlisted[@]} -gt 0 ]; then
  echo "check-program: not among the build's deliverables: ${unlisted[*]}" >&2
  fail=1
fi
missing=()
for n in "${listed[@]}"; do [ -s "$DIR/$n" ] || missing+=("$n"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-program: missing from $DIR: ${missing[*]}" >&2
  fail=1
fi
stray=()
shopt -s nullglob nocaseglob
for f in "$DIR"/*.exe "$DIR"/*.dll; do
  in_list "$(basename "$f")" || stray+=("$(basename "$f")")
done
if [ ${#stray[@]} -gt 0 ]; then
  echo "check-program: programs in $DIR that are no deliverables: ${stray[*]}" >&2
  fail=1
fi
[ "$fail" = 0 ] || exit 1
echo "check-program: $DIR holds the ${#listed[@]} deliverables: ${listed[*]}"
