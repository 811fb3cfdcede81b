#include "app/run.h"
#include "platform/process.h"

int main(int argc, char** argv) { return zelvor::Run(zelvor::CommandLineArguments(argc, argv)); }
