// Mesa's driver is unloaded with the last window. The leak check would then miss the driver's pointers to its own
// memory, and could not name the library for a suppression either.

#ifdef __SANITIZE_ADDRESS__
extern "C" int dlclose(void* /*library*/) noexcept
{
  return 0;
}
#endif
