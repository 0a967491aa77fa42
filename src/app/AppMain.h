// Program entry of the application.
#pragma once

int RunQuiltbook(int argc, char** argv);
