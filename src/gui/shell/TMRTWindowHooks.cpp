/*
 * Returns the one process-wide hook set, built on first use.
 */
#include "TMRTWindowHooks.h"

TMRTWindowHooks& TMRTWindowHooks::instance()
{
    static TMRTWindowHooks hooks;
    return hooks;
}
