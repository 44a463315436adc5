// Installs the browser panels' calls in the shell's seams.
#pragma once

void InstallPanels();
