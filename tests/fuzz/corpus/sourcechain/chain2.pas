program P;
(*$IFOPT H-*) s: string; t: string[5]; (*$ENDIF*)
{$IF Defined(X) or (1 > 0)} u := 'it''s'; {$ELSEIF X} {$IFEND}
{$I nested\B.inc}
begin end.
