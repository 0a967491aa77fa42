// The application object that benchmarks of windows and text need, made once.
#pragma once

void EnsureBenchApplication();
