#include "I2BConvert.h"
