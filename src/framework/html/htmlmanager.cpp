#include "htmlmanager.h"

#include <framework/core/initorder.h>

HtmlManager g_html BRISQUEL_INIT_ORDER(InitOrder::Html);
