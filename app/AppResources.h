#pragma once

#include "framework/Resources.h"

// Menu 128, toolbar 128 with its pictures, the icons and the string table.
const ResourceSet& Qvo1Resources();
