// The platform's entry point hands over to the game's own.
#include "app/app.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
