#pragma once

#include <span>

#include "framework/CObject.h"

class CCmdTarget;

// A command table is a plain static array of {command id, handler}.
using CommandHandler = void (*)(CCmdTarget& target);

struct CommandEntry {
    unsigned id;
    CommandHandler handler;
};

// Turns a member function into a table handler:
//   {57601, &CommandThunk<CMainFrame, &CMainFrame::OnOpenDxf>}
template <class T, void (T::*Method)()>
void CommandThunk(CCmdTarget& target)
{
    (static_cast<T&>(target).*Method)();
}

class CCmdTarget : public CObject {
public:
    virtual std::span<const CommandEntry> GetCommandTable() const { return {}; }
    // Offers the command to whoever handles it; false when nobody does.
    virtual bool OnCmdMsg(unsigned id) { return RunFromTable(id); }

protected:
    // Runs the handler of this target's own table.
    bool RunFromTable(unsigned id)
    {
        for (const CommandEntry& e : GetCommandTable()) {
            if (e.id == id) {
                e.handler(*this);
                return true;
            }
        }
        return false;
    }
};
