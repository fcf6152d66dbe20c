/*
 * Makes the module's interface at construction and hands it back to the matching delete function
 * at destruction.
 */
#include "plugins/common/CoModuleApp.h"

CoModuleApp::CoModuleApp(MakeInterface make, DeleteInterface destroy) : m_destroy(destroy)
{
    m_interface = make();
}

CoModuleApp::~CoModuleApp()
{
    if (m_interface)
        m_destroy(m_interface);
}

CoModuleInterface* CoModuleApp::GetModuleInterface() const
{
    return m_interface;
}
