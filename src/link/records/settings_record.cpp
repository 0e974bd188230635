/*
 * Defines the shared settings record, zeroed until its fields are written.
 */
#include "link/records/settings_record.h"

_Set_Dat set_dat{};
