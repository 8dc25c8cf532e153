// The text-write check's probe: a store's own member named outside the store.
#pragma once
#define PROBE_TEXTS(store) (store).texts_
