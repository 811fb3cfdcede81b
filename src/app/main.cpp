#include "app/run.h"
#include "platform/console.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  zelvor::EndRunOnRequestToStop();  // first, so no stopped run reports success
  zelvor::LetGoOfOwnConsole();  // before any message box
  return zelvor::Run(zelvor::CommandLineArguments(argc, argv));
}
