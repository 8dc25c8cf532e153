#pragma once
// A folder of sources that the layers do not name.
