# Packs the game's data files into the page's data package: a gzip-compressed tar of the files
# as they are, which the page unpacks into the game's folder. Run with -P from the data folder:
# cmake -DOUTPUT=vexmoor.data "-DFILES=title.gfx;..." -P PackData.cmake
# The fixed date and owner keep the package the same bytes on every build.
file(ARCHIVE_CREATE OUTPUT ${OUTPUT} PATHS ${FILES} FORMAT gnutar COMPRESSION GZip
     COMPRESSION_LEVEL 9 MTIME "2000-01-01 00:00:00Z")
