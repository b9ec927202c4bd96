# Writes the web page: platform/web_index.html with the program's scripts and the page's own
# script (each given as files, one after the other) in place of @web_program@ and
# @web_page_script@, and the program's module, in hex, in place of @web_module_hex@ in the page's
# script, so that a visitor's browser asks for one file. Run by cmake/web_package.cmake:
#   cmake -DPAGE=... "-DPROGRAM_SCRIPTS=a.js;b.js" "-DPAGE_SCRIPTS=c.js;d.js" -DMODULE=... \
#         -DOUTPUT=... -P web_inline_page.cmake
file(READ ${PAGE} page)
foreach(part IN ITEMS program page)
  string(TOUPPER ${part} files)
  set(${part}_script "")
  foreach(file IN LISTS ${files}_SCRIPTS)
    file(READ ${file} text)
    string(APPEND ${part}_script "${text}")
  endforeach()
endforeach()
file(READ ${MODULE} module_hex HEX)
# Inside a script element, "</script" would end it early and "<!--" changes how the rest parses.
foreach(script IN ITEMS program_script page_script)
  string(TOLOWER "${${script}}" lowered)
  foreach(marker IN ITEMS "</script" "<!--")
    string(FIND "${lowered}" "${marker}" found)
    if(NOT found EQUAL -1)
      message(
        FATAL_ERROR "${script} holds ${marker}, which cannot stand inside the page's <script>")
    endif()
  endforeach()
endforeach()
string(REPLACE "@web_program@" "${program_script}" page "${page}")
string(REPLACE "@web_module_hex@" "${module_hex}" page_script "${page_script}")
string(REPLACE "@web_page_script@" "${page_script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
