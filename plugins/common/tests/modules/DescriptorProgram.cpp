// A program that carries a module descriptor: still not a library.
#include "plugins/common/ModuleDescriptorNote.h"

VANTOR_MODULE_DESCRIPTOR("0x00000001", "試験条件", "Ver 5.0 基本セット", "0x00000003", "0x00050000");

int main()
{
    return 0;
}
