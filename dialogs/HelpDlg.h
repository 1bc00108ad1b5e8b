#pragma once

#include "framework/CDialog.h"

constexpr int IDD_HELP = 131;

// The Help box, shown as a plain dialog on this template.
const DialogTemplate& HelpTemplate();
