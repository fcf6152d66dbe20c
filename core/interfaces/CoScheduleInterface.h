#pragma once
// The service facade of the core library: one per process, created by the core library and
// reached by the main program and every plug-in. Every data object keeps it as its owner, so
// plug-in objects can reach the service without importing anything from the core library.
//
// The data objects only keep and hand on the pointer; the service's operations are declared
// here as the service grows, in the order of its table.
class CoScheduleInterface
{
  public:
    CoScheduleInterface(const CoScheduleInterface&) = delete;
    CoScheduleInterface& operator=(const CoScheduleInterface&) = delete;

  protected:
    CoScheduleInterface() = default;
    // Never destroyed through this interface: the core library owns the one instance.
    ~CoScheduleInterface() = default;
};
