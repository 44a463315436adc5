// Installs the linked-object model's functions into the seams of the
// subsystems below it (the document XML writer's label reader).
#pragma once

void InstallLinks();
