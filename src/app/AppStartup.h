// The program's one start-up: the start-up steps of every unit, in their order.
#pragma once

void QuiltbookStartup();
// The shut-down steps, after the message loop has ended.
void QuiltbookShutdown();
