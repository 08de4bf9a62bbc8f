#include "htmlmanager.h"

#include <framework/html/initorder.h>

HtmlManager g_html BRISQUEL_INIT_ORDER(InitOrder::Html);
