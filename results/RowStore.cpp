#include "results/RowStore.h"
