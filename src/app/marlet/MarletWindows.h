#pragma once

// Installs the windows of the editor and publishing libraries into the shell's hooks. The
// program calls it before the main window is created; GUI tests that need the real windows
// call it as well.
void InstallMarletWindows();
