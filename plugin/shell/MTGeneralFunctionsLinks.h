// Installs the shell's page-item helpers into the seam the subsystems below
// the shell call them through (MTGeneralLinks).
#pragma once

void InstallGeneralFunctions();
