// The client's record. Its archive is part of the template format (the
// version dword 1 alone): change nothing here without a new version number.
#include "client_props.h"

int CClientProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kClientPropsVersion, [](int) {});
}
