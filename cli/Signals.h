#pragma once

// SIGINT and SIGTERM end the converter with 130 and 143, removing the
// temporary job file a save is writing (no partial file is left behind);
// SIGHUP and SIGPIPE end it by the signal as before, also without it.
void InstallInterruptHandlers();
