#pragma once

#include <functional>
#include <string>

class CDC;

// A PNG picture of width x height pixels: the window's white background,
// then whatever draw paints on the device context it is given. False with a
// message when the picture cannot be made. Creates the offscreen GUI
// application that text drawing needs when none is running.
bool RenderPng(int width, int height, const std::function<void(CDC&)>& draw, std::string& png, std::string& error);
