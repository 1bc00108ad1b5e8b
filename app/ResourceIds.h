#pragma once

// Resource and command numbers of the desktop program.
constexpr int IDR_MAINFRAME = 128;  // menu, toolbar, main icon, template string
constexpr int IDR_QVO1TYPE = 129;   // document-type icon
constexpr int IDB_MAINFRAME = 128;  // toolbar pictures

constexpr unsigned ID_FILE_OPEN_DXF = 57601;
constexpr unsigned ID_FILE_SAVE_QVO = 32773;
constexpr unsigned ID_EDIT_GLOBAL_OFFSET = 32772;
constexpr unsigned ID_EDIT_TABLE_SIZE = 32775;
constexpr unsigned ID_HELP_BASIC = 32776;
constexpr unsigned ID_SET_ZOOM = 32777;
constexpr unsigned ID_EDIT_STARTING_POINT = 32778;
constexpr unsigned ID_APP_ABOUT = 57664;

constexpr unsigned ID_FILE_SAVE_QVO_PATH = 32779;    // the blocks along the exposure path
constexpr unsigned ID_VIEW_FIT = 32780;              // back to the fitted view
constexpr unsigned ID_HELP_ABOUT_QT = 32781;         // the window system's About box
constexpr unsigned ID_INDICATOR_IMPORT = 32790;      // status pane: what the last Open read
constexpr unsigned ID_FILE_READING_OPTIONS = 32782;  // how the next Open DXF reads
