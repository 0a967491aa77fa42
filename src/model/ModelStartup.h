// Start-up of the album model's units: the print-size table and the random generator's seed.
#pragma once

// Runs the start-up steps of the model's units in their order; a second call does nothing.
void ModelStartup();
