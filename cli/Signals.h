#pragma once

// SIGINT and SIGTERM end the converter with 130 and 143, removing the
// temporary job file a save is writing (no partial file is left behind).
void InstallInterruptHandlers();
