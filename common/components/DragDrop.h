// The common part of the drop server and the drop client: the list of file
// names to deliver (server) or received (client).
#pragma once
#include "framework/Classes.h"

namespace quorvex {

class TDragDrop : public vcl::TComponent {
public:
    explicit TDragDrop(vcl::TComponent* owner) : vcl::TComponent(owner) {}
    vcl::TStringList Files;
    // The server clears Files after posting a drop; the client clears it
    // before reading one.
    bool AutoClear = true;
};

} // namespace quorvex
