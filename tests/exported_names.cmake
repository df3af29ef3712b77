# Checks the dynamic symbol tables: the host exports its routines under their own names, and
# the topology library calls them by those names.
foreach(var LIB HOSTLIB)
  if(NOT EXISTS "${${var}}")
    message(FATAL_ERROR "missing ${var}: ${${var}}")
  endif()
endforeach()

execute_process(COMMAND nm -D --defined-only "${HOSTLIB}" OUTPUT_VARIABLE host_syms RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${HOSTLIB}")
endif()
foreach(name altes detes altes8 detes8 detes64 crccop crcmac altver iaddr bftier bftival bftigra
             alleta msgl1 msgl2 oper oper1 msgnet sorr8 sori4 inipil empile depile finpil gusini guspus
             yutini yutwri yutrea yutinf yutmnc yutcop yuttab yutend giuope giufin giuclo
             envget envinq writez extvs indec crcind randu D7EreVUDE
             giucnz giurec giupla lectyp adres1 ajodes moddes supdes lecpas lectp0 lectp1 lecchn
             ajochn modchn supchn recsyn recfon lecztr modztr nettoy defele defel1 mbueff mbuef2
             supele leltem lelovl
             loncrb mnpext itoclo ifermt
             cor cadis vor prosca adrarc adrcar gauleg
             colt appar appas uvare areiso resaa1 elicou defare ypreva poupac lonare
             adrare adrfac adrvol adrsur adrpln adrcan adrlne tstfan modfan giucnt vi173c)
  if(NOT host_syms MATCHES "[ \n][TBDR] ${name}\n")
    message(FATAL_ERROR "host library does not export ${name} under its own name")
  endif()
endforeach()

execute_process(COMMAND nm -D "${LIB}" OUTPUT_VARIABLE lib_syms RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
foreach(name bftier)
  if(NOT lib_syms MATCHES "U ${name}\n")
    message(FATAL_ERROR "topology library does not call ${name} by its own name")
  endif()
endforeach()
foreach(name ORBENHALL_PLX2_INTERNAL_ZORK7Topology istocr istodl istece istecu istesu
             migrtj migrtj2 purgetj istsui2 istsui3
             istini istdel istsav istrst isblva isblvk isgini isgdel isgkinf
             issije iskbdd dumtab dumlec dumtop dummgo
             sorall soral2 ygwgra ygdgra soxeff girsiz deffac crefas tovif0 ytvifa creski sofrlx
             itmxfa1 sorskb istlar istfas istall istali toudiss)
  if(NOT lib_syms MATCHES "T ${name}\n")
    message(FATAL_ERROR "topology library does not export ${name} under its own name")
  endif()
endforeach()
message(STATUS "exported names ok")
