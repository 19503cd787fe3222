/*
 * The destructor is defined out of line as an empty default.
 */
#include "TokenStore.h"

TokenStore::~TokenStore() = default;
