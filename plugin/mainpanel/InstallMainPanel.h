#pragma once

// Installs the main panel's handlers into the shell's seams (the panel menu,
// the panels' refreshes); called once when the plug-in loads.
void InstallMainPanel();
