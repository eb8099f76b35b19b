#pragma once

namespace testsupport {

// Paths of this build and work tree. They are defined in a source file the build writes, the
// only test source compiled with them, so that every other test object is the same in any clone.
const char* assetDir();         // the generated assets
const char* fixtureDir();       // tests/fixtures
const char* sourceDir();        // the work tree
const char* fuzzDir();          // the fuzz targets' seeds and kept findings
const char* gameBinary();       // the game executable
const char* monkeyBinary();     // the monkey executable
const char* levelkitBinary();   // the level kit
const char* jniTestClasses();   // the stand-in host activities, compiled
const char* renderActualDir();  // where frames that miss their reference are written

}  // namespace testsupport
