Uunit W;
{$IFNDEF DEBUG} a {$ELSE} bÃ© := 'ƒ}'; {xƒ}y} {$ENDIF}
{$I missing.inc}
{$I b.inc}
end.