// Leapling: press and hold to charge, release to leap to the next platform.
#include "engine/app/App.h"

int main(int argc, char** argv) {
  eng::AppConfig config;
  return eng::App::Run(argc, argv, config);
}
