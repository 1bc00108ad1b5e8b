#pragma once

// Resource and command numbers of the desktop program.
constexpr int IDR_MAINFRAME = 128;   // menu, toolbar, main icon, template string
constexpr int IDR_QVO1TYPE = 129;    // document-type icon
constexpr int IDB_MAINFRAME = 128;   // toolbar pictures

constexpr unsigned ID_FILE_OPEN_DXF = 57601;
constexpr unsigned ID_FILE_SAVE_QVO = 32773;
constexpr unsigned ID_EDIT_GLOBAL_OFFSET = 32772;
constexpr unsigned ID_EDIT_TABLE_SIZE = 32775;
constexpr unsigned ID_HELP_BASIC = 32776;
constexpr unsigned ID_SET_ZOOM = 32777;
constexpr unsigned ID_EDIT_STARTING_POINT = 32778;
constexpr unsigned ID_APP_ABOUT = 57664;
