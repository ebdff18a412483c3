// The Qt application and the screen helpers of the screen tests, built into
// this executable as well.
#include "tests/screens/ScreenTestSupport.cpp"
