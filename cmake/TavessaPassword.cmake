# The program keeps a password only as SHA-256 of salt + password (UTF-8), in lower-case hex; it recomputes the
# same with QCryptographicHash when someone types one.
function(tavessa_password_hash password salt out_var)
    string(SHA256 hash "${salt}${password}")
    set(${out_var} "${hash}" PARENT_SCOPE)
endfunction()
