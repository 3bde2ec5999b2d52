// A request the allocator cannot meet answers null under the sanitizers
// too, so that the frame system's own message can be tested.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
