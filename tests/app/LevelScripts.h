#pragma once

#include <string>

namespace apptest {

// Runner script lines that start a stage of level n and clear it without looking at the screen,
// ending once the stage has scored and saved. The hidden objects' places are tapped in turn,
// three passes over all ten: each pass finds every object listed when it starts, and the list
// shows five at a time.
std::string clearHiddenStage(int level);
// Every difference of level n tapped once, on the right half.
std::string clearDifferenceStage(int level);

}  // namespace apptest
