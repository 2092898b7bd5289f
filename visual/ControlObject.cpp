/*
 * Holds only the module entry; the classes are defined in the header.
 */
#include "visual/ControlObject.h"

#include "foundation/Modules.h"

GB_MODULE(ControlObject)
