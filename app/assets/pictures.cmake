# The pictures SorvaneApp shows (see README.md here): copied beside it in the
# build tree by app/program and installed into app/assets by packaging/.
set(sorvane_app_pictures
  ${CMAKE_CURRENT_LIST_DIR}/rowfilter_footer.png
  ${CMAKE_CURRENT_LIST_DIR}/rowfilter_footer2.png
)
