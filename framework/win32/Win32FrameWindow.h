#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/CFrameWnd.h"

// CFrameHost realised on Win32: one top-level window per CFrameWnd, with the
// menu of its resource (the hints after "\t" are also its accelerator keys),
// the common controls' toolbar (pictures drawn from the picture data, tooltips
// and fly-by prompts from the string table) and status bar (the message pane,
// then the indicator panes), and the view in a child window that paints
// through the GDI device context and hands the view the mouse with the key
// flags of the mouse message. Installs itself as the frame host for its
// lifetime. Window handles are passed as void*.
class Win32FrameHost : public CFrameHost {
public:
    Win32FrameHost();
    ~Win32FrameHost() override;
    Win32FrameHost(const Win32FrameHost&) = delete;
    Win32FrameHost& operator=(const Win32FrameHost&) = delete;

    bool CreateFrameWindow(CFrameWnd& frame) override;
    void ShowFrameWindow(CFrameWnd& frame, int showCommand) override;
    void UpdateFrameWindow(CFrameWnd& frame) override;
    void ControlBarShown(CFrameWnd& frame, CControlBar& bar) override;
    void MessageTextChanged(CFrameWnd& frame) override;
    void PaneTextChanged(CFrameWnd& frame, CStatusBar& bar, int index) override;
    void TitleChanged(CFrameWnd& frame) override;
    void CloseFrameWindow(CFrameWnd& frame) override;
    void DestroyFrameWindow(CFrameWnd& frame) override;

    void* WindowOf(const CFrameWnd& frame) const;
    void* ViewWindowOf(const CFrameWnd& frame) const;
    void* ToolBarOf(const CFrameWnd& frame) const;
    void* StatusBarOf(const CFrameWnd& frame) const;
    // The text status-bar pane `index` shows now.
    std::string PaneShown(const CFrameWnd& frame, int index) const;

    // Runs the messages of the thread until a frame window has closed; the
    // exit code.
    int RunMessageLoop();

    struct Window;

private:
    std::map<const CFrameWnd*, std::unique_ptr<Window>> windows_;
    CFrameHost* previous_;
};

// The parts of an accelerator hint such as "Ctrl+O", "Home" or "F1":
// virtual key and FCONTROL/FSHIFT/FALT flags; false for text that is none.
bool ParseAcceleratorHint(const std::string& hint, unsigned& key, unsigned& modifiers);
