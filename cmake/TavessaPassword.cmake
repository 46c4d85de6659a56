# `text` as a C initializer list of its UTF-8 bytes ("'\x70', '\xc3', "), so that quotes, backslashes, semicolons
# and umlauts reach a generated header unchanged and need no escaping.
function(tavessa_c_bytes text out_var)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " bytes "${hex}")
    set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()
