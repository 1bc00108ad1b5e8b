#pragma once

#include <vector>

// A dialog resource as plain data: the hosts build windows from it and tests
// read it. Positions and sizes are dialog units; controls are in tab order.
enum class ControlKind {
    DefPushButton,
    PushButton,
    Edit,
    StaticLeft,
    StaticCenter,  // centred, wrapping
    StaticRight,
    AutoCheckBox,
    AutoRadioButton,
};

struct ControlTemplate {
    int id;  // IDC_STATIC (-1) for labels
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    bool tabStop;
    bool groupStart;  // first control of a radio group
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy;
    const char* font;
    int pointSize;
    bool systemMenu;  // false: no system menu, no close box
    std::vector<ControlTemplate> controls;
};
