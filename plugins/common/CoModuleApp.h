#pragma once
// The shell every plug-in library carries: one application object whose start makes the
// module's one interface and whose end deletes it, and the one export that hands it out.
#include "core/interfaces/CoModuleInterface.h"
#include "plugins/common/ModuleDescriptorNote.h"

class CoModuleApp
{
  public:
    using MakeInterface = CoModuleInterface* (*)();
    using DeleteInterface = void (*)(CoModuleInterface*);

    // Starts the library: runs when the library is loaded.
    CoModuleApp(MakeInterface make, DeleteInterface destroy);
    // Ends the library: runs when it is unloaded.
    ~CoModuleApp();
    CoModuleApp(const CoModuleApp&) = delete;
    CoModuleApp& operator=(const CoModuleApp&) = delete;

    // Null only before the start.
    CoModuleInterface* GetModuleInterface() const;

  private:
    CoModuleInterface* m_interface = nullptr;
    DeleteInterface m_destroy;
};

// The application object of a module whose interface class is InterfaceClass, and the export.
#define VANTOR_MODULE_APP(InterfaceClass)                                                                    \
    namespace {                                                                                              \
    CoModuleApp theModuleApp{[]() -> CoModuleInterface* { return new InterfaceClass; },                      \
                             [](CoModuleInterface* p) { delete static_cast<InterfaceClass*>(p); }};          \
    }                                                                                                        \
    extern "C" [[gnu::visibility("default")]] CoModuleInterface* GetModuleInterface()                        \
    {                                                                                                        \
        return theModuleApp.GetModuleInterface();                                                            \
    }
