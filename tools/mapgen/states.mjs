// Census Bureau state names (the us-atlas "name" property) to the game's state table names, which
// are the map objects' names and are spelt exactly as the table writes them, odd forms included.
// `short` is the postal code drawn as the label, `title` the usual name. The District of Columbia
// is no state of the game: it joins MARYLAND as an extra piece. Anything not listed here (Puerto
// Rico and the other territories) is left out of the map.
const entries = [
    ['Alabama', 'ALABAMA', 'AL'], ['Alaska', 'ALASKA', 'AK'], ['Arizona', 'ARIZONA', 'AZ'],
    ['Arkansas', 'ARKANSAS', 'AR'], ['California', 'CALIFORNIA', 'CA'], ['Colorado', 'COLORADO', 'CO'],
    ['Connecticut', 'Connecticut', 'CT'], ['Delaware', 'DELAWARE', 'DE'], ['Florida', 'FLORIDA', 'FL'],
    ['Georgia', 'GEORGIA', 'GA'], ['Hawaii', 'HAWAII', 'HI'], ['Idaho', 'IDAHO', 'ID'],
    ['Illinois', 'ILLINOIS', 'IL'], ['Indiana', 'INDIANA', 'IN'], ['Iowa', 'IOWA', 'IA'],
    ['Kansas', 'KANSAS', 'KS'], ['Kentucky', 'KENTUCKY', 'KY'], ['Louisiana', 'LOUISIANA', 'LA'],
    ['Maine', 'MAINE', 'ME'], ['Maryland', 'MARYLAND', 'MD'], ['Massachusetts', 'MASSACHUSETTS', 'MA'],
    ['Michigan', 'MICHIGAN', 'MI'], ['Minnesota', 'MINNESOTA', 'MN'], ['Mississippi', 'MISSISSIPPI', 'MS'],
    ['Missouri', 'MISSOURI', 'MO'], ['Montana', 'MONTANA', 'MT'], ['Nebraska', 'NEBRASKA', 'NE'],
    ['Nevada', 'NEVADA', 'NV'], ['New Hampshire', 'NEW-HAMPAHIRE', 'NH'], ['New Jersey', 'New-Jersey', 'NJ'],
    ['New Mexico', 'NEW-MEXICO', 'NM'], ['New York', 'NEW-YORK', 'NY'],
    ['North Carolina', 'NORTH-CAROLINA', 'NC'], ['North Dakota', 'NORTH-DAKOTA', 'ND'], ['Ohio', 'OHIO', 'OH'],
    ['Oklahoma', 'OKLAHOMA', 'OK'], ['Oregon', 'OREGON', 'OR'], ['Pennsylvania', 'PENNSYLVANIA', 'PA'],
    ['Rhode Island', 'Rhode-Island', 'RI'], ['South Carolina', 'SOUTH-CAROLINA', 'SC'],
    ['South Dakota', 'SOUTH-DAKOTA', 'SD'], ['Tennessee', 'TENNESSEE', 'TN'], ['Texas', 'TEXAS', 'TX'],
    ['Utah', 'UTAH', 'UT'], ['Vermont', 'VERMONT', 'VT'], ['Virginia', 'VIRGINIA', 'VA'],
    ['Washington', 'WASHINGTON', 'WA'], ['West Virginia', 'WEST-VIRGINIA', 'WV'],
    ['Wisconsin', 'WISCONSIN', 'WI'], ['Wyoming', 'WYOMING', 'WY'],
];

export const CENSUS_TO_STATE = Object.fromEntries(
    entries.map(([census, state, short]) => [census, { state, short, title: census }]));
CENSUS_TO_STATE['District of Columbia'] = { ...CENSUS_TO_STATE.Maryland, joins: true };
