// The program's entry point.
#include "shell/mGlobal.h"

int main() {
  mGlobal::Main();
  return 0;
}
