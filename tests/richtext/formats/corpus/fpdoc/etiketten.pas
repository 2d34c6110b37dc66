unit Etiketten;

{ Etiketten auf Bogen und Rollen drucken. }

interface

type
  TRand = (rOben, rUnten, rLinks, rRechts);
  TRaender = set of TRand;

  { Ein Etikett auf einem Bogen }
  TEtikett = class
  private
    FBreite, FHoehe: Double;
    FText: string;
  public
    constructor Create(ABreite, AHoehe: Double);
    function Flaeche: Double;
    procedure Drucken(Kopien: Integer);
    property Breite: Double read FBreite;
    property Hoehe: Double read FHoehe;
    property Text: string read FText write FText;
  end;

const
  Standardbreite = 63.5;
  Standardhoehe = 38.1;

var
  Randbreite: Double;

function Seitenzahl(Etiketten, ProSeite: Integer): Integer;

implementation

constructor TEtikett.Create(ABreite, AHoehe: Double);
begin
  FBreite := ABreite;
  FHoehe := AHoehe;
end;

function TEtikett.Flaeche: Double;
begin
  Result := FBreite * FHoehe;
end;

procedure TEtikett.Drucken(Kopien: Integer);
begin
end;

function Seitenzahl(Etiketten, ProSeite: Integer): Integer;
begin
  Result := (Etiketten + ProSeite - 1) div ProSeite;
end;

end.
