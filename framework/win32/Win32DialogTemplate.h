#pragma once

#include <cstdint>
#include <vector>

#include "framework/DialogTemplate.h"

// The dialog template of the window system (DLGTEMPLATE with its items, in
// dialog units, font included), built in memory from the program's own
// template data for DialogBoxIndirectParam. Controls keep the data's order,
// which is the tab order; the default push button is the dialog's default.
// Held as 32-bit words so that the block is aligned as the window system
// wants it.
std::vector<std::uint32_t> BuildWin32DialogTemplate(const DialogTemplate& dialogTemplate);

// The window styles a control of that kind gets (WS_*, BS_*, ES_*, SS_*).
std::uint32_t Win32ControlStyle(const ControlTemplate& control, bool groupStart);
// The predefined window class atom of the control kind (0x80 button, 0x81
// edit, 0x82 static).
std::uint16_t Win32ControlClass(ControlKind kind);
// The styles of the dialog window.
std::uint32_t Win32DialogStyle(const DialogTemplate& dialogTemplate);
