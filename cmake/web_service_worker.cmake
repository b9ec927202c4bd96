# Writes the page's service worker: platform/web_service_worker.js with a hash of the page's files
# in place of @web_version@, so that a new version of any of them makes a new service worker,
# which the browser installs and which keeps the new files, those the page did not ask for too.
# Run by cmake/web_package.cmake:
#   cmake -DWORKER=... "-DFILES=index.html;..." -DOUTPUT=... -P web_service_worker.cmake
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${WORKER} worker)
string(REPLACE "@web_version@" "${version}" worker "${worker}")
file(WRITE ${OUTPUT} "${worker}")
